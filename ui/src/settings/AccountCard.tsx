import { AlertDialog, Avatar, Button, Flex, Text } from "@radix-ui/themes";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { useEnvironment } from "../state/EnvironmentProvider";
import type { User } from "../state/records";
import { AVATAR_PICTURE } from "./avatarPicture";
import { logout, removeAccount } from "./commands";

export interface AccountCardProps {
  user: User;
  accessToken: string;
  onLoggedOut(): void;
}

export function AccountCard({ user, accessToken, onLoggedOut }: AccountCardProps) {
  const { current } = useEnvironment();

  // A rejected sign-out or removal leaves the page signed in; only the log tells.
  const signOutWith = async (command: (env: string, accessToken: string) => Promise<null>) => {
    try {
      await command(current, accessToken);
      onLoggedOut();
    } catch (failure) {
      log.error(`Error: ${errorText(failure)}`);
    }
  };

  return (
    <Flex direction="column" gap="2" aria-label="Account">
      <Avatar size="3" src={AVATAR_PICTURE} fallback="A" radius="full" />
      <Text color="ruby" className="break-all">
        {user.email}
      </Text>
      <Button variant="solid" color="red" onClick={() => void signOutWith(logout)}>
        Logout
      </Button>
      <AlertDialog.Root>
        <AlertDialog.Trigger>
          <Button variant="solid" color="red">
            Remove Account
          </Button>
        </AlertDialog.Trigger>
        <AlertDialog.Content maxWidth="450px">
          <AlertDialog.Title>Remove Account</AlertDialog.Title>
          <AlertDialog.Description size="2">
            Are you sure? This will remove your account from our service completely and you will not be able to access
            your projects.
          </AlertDialog.Description>
          <Flex gap="3" mt="4" justify="end">
            <AlertDialog.Cancel>
              <Button variant="soft" color="gray">
                Cancel
              </Button>
            </AlertDialog.Cancel>
            <AlertDialog.Action>
              <Button variant="solid" color="red" onClick={() => void signOutWith(removeAccount)}>
                I understand
              </Button>
            </AlertDialog.Action>
          </Flex>
        </AlertDialog.Content>
      </AlertDialog.Root>
    </Flex>
  );
}
